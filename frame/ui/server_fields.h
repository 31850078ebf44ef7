#pragma once
// The server a set lives on, as typed: host, port, database, user, password and 测试连接.
// Shared by the new-set window and the move to a server.

#include "database.h"

#include <QWidget>

class QLineEdit;
class QSpinBox;

class ServerFields : public QWidget {
    Q_OBJECT
public:
    explicit ServerFields(QWidget* parent = nullptr);
    mc::db::ServerSettings settings() const;
    void clearPassword();

private:
    void testClick();

    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
};
