/*
 * Builds a form of five connection fields and a test button, and turns what the user typed into a
 * mc::db::ServerSettings. settings() reads the widgets on every call, and testClick passes that
 * same snapshot to mc::login::testServerConnection, then shows the outcome in a message box.
 */
#include "server_fields.h"

#include "dialog_layout.h"
#include "server_sets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

ServerFields::ServerFields(QWidget* parent)
    : QWidget(parent), host_(new QLineEdit(this)), port_(new QSpinBox(this)), database_(new QLineEdit(this)),
      user_(new QLineEdit(this)), password_(new QLineEdit(this))
{
    host_->setObjectName(QStringLiteral("edHost"));
    port_->setObjectName(QStringLiteral("edPort"));
    // The port box accepts only 1 to 65535 and starts at 5432 until the user changes it.
    port_->setRange(1, 65535);
    port_->setValue(5432);
    database_->setObjectName(QStringLiteral("edDatabase"));
    user_->setObjectName(QStringLiteral("edUser"));
    user_->setPlaceholderText(QStringLiteral("空: 使用操作系统登录"));
    password_->setObjectName(QStringLiteral("edPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("保存在本机用户的口令文件中"));
    auto* test = mc::namedButton(this, QStringLiteral("测试连接"), "btnTest");
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("服务器"), host_);
    form->addRow(QStringLiteral("端口"), port_);
    form->addRow(QStringLiteral("数据库"), database_);
    form->addRow(QStringLiteral("用户"), user_);
    form->addRow(QStringLiteral("口令"), password_);
    // An empty label puts the button in the field column, under the inputs.
    form->addRow(QString(), test);
    connect(test, &QPushButton::clicked, this, &ServerFields::testClick);
}

mc::db::ServerSettings ServerFields::settings() const
{
    mc::db::ServerSettings s;
    s.host = host_->text().trimmed();
    s.port = port_->value();
    s.database = database_->text().trimmed();
    s.user = user_->text().trimmed();
    // Unlike the other fields, the password is not trimmed, so leading or trailing spaces stay
    // part of it.
    s.password = password_->text();
    return s;
}

void ServerFields::clearPassword()
{
    password_->clear();
}

void ServerFields::testClick()
{
    const mc::Done o = mc::login::testServerConnection(settings());
    // A passing test shows an information box and a failing one a warning. Both carry the returned
    // message under the top-level window's title.
    if (o.ok)
        QMessageBox::information(this, window()->windowTitle(), o.message);
    else
        QMessageBox::warning(this, window()->windowTitle(), o.message);
}
