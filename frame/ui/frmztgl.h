#pragma once
// The account-set window: the catalogue listed, sets added and removed.

#include "database.h"

#include <QDialog>

class QStandardItemModel;
class QTableView;

class Tfrmztgl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmztgl(QWidget* parent = nullptr);
    void FormShow();

private:
    void addClick();
    void deleteClick();

    QStandardItemModel* model_;
    QTableView* grid_;
};

// Entering a new account set: name, description and kind; a server set also its server.
class Tfrmztlr : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmztlr(QWidget* parent = nullptr);

private:
    void okClick();
    void testClick();
    void kindChanged();
    mc::db::ServerSettings typedServer() const;

    QWidget* serverBox_;
};
