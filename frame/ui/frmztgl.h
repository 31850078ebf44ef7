#pragma once
// The account-set window: the catalogue listed, sets added, removed and moved onto a server.

#include <QDialog>

class QProgressBar;
class QStandardItemModel;
class ServerFields;
class QTableView;

class Tfrmztgl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmztgl(QWidget* parent = nullptr);
    void FormShow();

private:
    void addClick();
    void deleteClick();
    void migrateClick();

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
    void kindChanged();

    ServerFields* server_;
};

// Moving a file set onto a server, with the copy's progress.
class Tfrmztqy : public QDialog {
    Q_OBJECT
public:
    Tfrmztqy(const QString& setName, QWidget* parent = nullptr);

private:
    void startClick();

    QString setName_;
    ServerFields* server_;
    QProgressBar* bar_;
};
