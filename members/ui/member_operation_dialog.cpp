/*
 * Base of the per-member operation dialogs. The constructor loads the member row by pid into
 * member_ and builds a read-only 基本信息 tab and a disabled 自定义信息 tab. A subclass then adds its own
 * rows with showDateAs and addBasicField, and calls build with its bottom panel and buttons. After
 * the first show, opened applies the refusals and, in card mode 2, reads the member's card into
 * card_, calling the subclass hooks along the way. Saves use askPassword, cardWriterForSave and
 * finish, and printTicket prints the receipt from the rows a save wrote.
 */
#include "member_operation_dialog.h"

#include "custom_field_page.h"
#include "data_source.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmpassword.h"
#include "frmreadcard.h"
#include "globals.h"
#include "ic_card.h"
#include "pos_printer.h"
#include "reader_port.h"
#include "reader_settings.h"
#include "receipt.h"
#include "receipt_report.h"
#include "settings_cache.h"
#include "tavrik_card_reader.h"
#include "template_catalogue.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <list>

using mc::members::CardOnReader;

namespace {

// Returns the date part of a database value, or an empty string when the value does not convert.
QString dayText(const QVariant& v)
{
    const QDateTime dt = mc::db::toDateTime(v);
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

MemberOperationDialog::MemberOperationDialog(const char* objectName, const QString& caption, int helpContext,
                                             QSqlDatabase db, int pid, QWidget* parent)
    : EntryDialog(objectName, caption, helpContext, parent), db_(std::move(db)), pid_(pid)
{
    // On failure member_ stays empty, and opened refuses with 无法找到该会员.
    try {
        member_ = mc::members::memberRow(db_, pid_);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(basicPage(), QStringLiteral("基本信息"));
    CustomFieldPage* custom = nullptr;
    // A custom page that cannot load falls back to an empty one, so the tab still appears.
    try {
        custom = CustomFieldPage::fromDatabase(db_, this);
    } catch (const mc::db::DbError&) {
        custom = new CustomFieldPage({}, {}, this);
    }
    // The page takes a QHash, so the member row is copied over key by key.
    QHash<QString, QVariant> values;
    for (auto it = member_.cbegin(); it != member_.cend(); ++it)
        values.insert(it.key(), it.value());
    custom->setValues(values);
    // The custom fields are shown only; these dialogs do not change them.
    custom->setEnabled(false);
    pages_->addTab(custom, QStringLiteral("自定义信息"));
}

QWidget* MemberOperationDialog::basicPage()
{
    auto* page = new QWidget(this);
    grid_ = new QGridLayout;
    // The 18 fields are laid two per row, filling rows 0 to 8.
    const std::pair<const char*, QString> fields[] = {
        {"会员编号", column("memberno")},    {"会员卡号", column("truecard")},
        {"姓名", column("membername")},      {"性别", column("sex")},
        {"卡类型", column("cardname")},      {"卡大类", column("classname")},
        {"押金", mc::Money::fromDouble(member_.value("khyj").toDouble()).text()},
        {"到期日期", dayText(member_.value("dqdate"))},
        {"身份证号码", column("sfzh")},      {"生日", dayText(member_.value("birthday"))},
        {"工作单位", column("gzdw")},        {"手机号码", column("movetel")},
        {"家庭电话", column("jttel")},       {"通信地址", column("txdz")},
        {"邮政编码", column("yzbm")},        {"单位电话", column("worktel")},
        {"传真", column("workcz")},          {"介绍人", column("rhjsr")},
    };
    int i = 0;
    for (const auto& [caption, text] : fields) {
        auto* e = new QLineEdit(text, page);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        grid_->addWidget(new QLabel(QString::fromUtf8(caption), page), i / 2, (i % 2) * 2, Qt::AlignRight);
        grid_->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // Rounds up for an odd count. Here (18+1)/2 = 9, so the date row is row 9 and nextRow_ ends at
    // 10.
    nextRow_ = (i + 1) / 2;
    dateCaption_ = new QLabel(QStringLiteral("注册日期"), page);
    date_ = new QLineEdit(dayText(member_.value("khdate")), page);
    date_->setReadOnly(true);
    date_->setFocusPolicy(Qt::NoFocus);
    grid_->addWidget(dateCaption_, nextRow_, 0, Qt::AlignRight);
    grid_->addWidget(date_, nextRow_++, 1);

    auto* photo = new QLabel(page);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(120, 150);
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    // The member's photo; otherwise the program's picture for a missing file or for none.
    const QString path = column("memberphoto");
    const QString shown = path.isEmpty()           ? mc::appPath + QStringLiteral("nophoto.jpg")
                          : QFileInfo::exists(path) ? path
                                                    : mc::appPath + QStringLiteral("nopath.jpg");
    // If even the chosen picture file is missing, the frame stays empty.
    if (QFileInfo::exists(shown))
        photo->setPixmap(QPixmap(shown).scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid_, 1);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(photo);
    photoColumn->addStretch();
    layout->addLayout(photoColumn);
    return page;
}

void MemberOperationDialog::showDateAs(const QString& caption, const QString& name)
{
    dateCaption_->setText(caption);
    date_->setText(dayText(member_.value(name)));
}

// Goes into the right half of the last row, beside the date (row 9, columns 2 and 3). grid_
// already exists because the base constructor built the basic page.
QLineEdit* MemberOperationDialog::addBasicField(const QString& caption, const QString& text)
{
    auto* e = new QLineEdit(text, this);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    grid_->addWidget(new QLabel(caption, this), nextRow_ - 1, 2, Qt::AlignRight);
    grid_->addWidget(e, nextRow_ - 1, 3);
    return e;
}

void MemberOperationDialog::build(QWidget* bottom, std::initializer_list<QPushButton*> buttons)
{
    auto* body = new QVBoxLayout;
    body->addWidget(pages_, 1);
    body->addWidget(bottom);
    mc::layoutWithButtons(this, body, buttons, 1);
    mc::ui::enterMovesFocus(this);
}

void MemberOperationDialog::showEvent(QShowEvent* event)
{
    EntryDialog::showEvent(event);
    // Runs once per dialog, on a 100 ms timer after the first show. By then the subclass is fully
    // built, so its overrides are the ones called, and the window is visible beneath any message
    // or card prompt.
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(100, this, &MemberOperationDialog::opened);
    }
}

void MemberOperationDialog::opened()
{
    // Refusals are checked in this order: a missing member, then the subclass's own reason, then a
    // cancelled card.
    QString refusal = member_.isEmpty() ? QStringLiteral("无法找到该会员") : openingRefusal();
    if (refusal.isEmpty() && member_.value("cardstatus").toString() == mc::members::cancelledStatus)
        refusal = mc::members::cancelledRefusal;
    if (!refusal.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refusal);
        reject();
        return;
    }
    afterOpening();
    // A card is read only in card mode 2, only for subclasses that give an other-card message, and
    // only if no card was read yet.
    if (mc::cardMode != 2 || otherCardMessage().isEmpty() || card_)
        return;
    // The shared globals are cleared so that values from an earlier read are not mistaken for this
    // one.
    mc::pickedNumber.clear();
    mc::readCardBalance.clear();
    Tfrmreadcard dialog(mc::devices::libraryReader(), this);
    dialog.exec();
    // If no number was read, the window stays open with card_ empty.
    if (mc::pickedNumber.isEmpty())
        return;
    // A card other than the member's, compared after trimming, ends the window with the subclass's
    // message.
    if (mc::pickedNumber.trimmed() != column("truecard")) {
        QMessageBox::information(this, windowTitle(), otherCardMessage());
        reject();
        return;
    }
    card_ = CardOnReader{mc::pickedNumber.trimmed(), mc::readCardBalance};
    cardWasRead();
}

std::optional<QString> MemberOperationDialog::askPassword()
{
    // A member without a password passes with an empty string and no prompt. Cancelling the prompt
    // returns nothing.
    if (column("memberpwd").isEmpty())
        return QString();
    mc::typedPassword.clear();
    Tfrmpassword prompt(this);
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return mc::typedPassword;
}

mc::members::CardWrite MemberOperationDialog::cardWriterForSave()
{
    if (writeCard_)
        return writeCard_;
    // With no reader port, the caller gets an empty writer and saves nothing.
    const std::optional<int> port = readerPortOrReport(this);
    if (!port)
        return {};
    std::array<quint8, 3> psc;
    try {
        psc = mc::devices::systemPsc(mc::devices::loadMachineSettings(db_).jmmm);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return {};
    }
    // Cleared so that finish shows only a problem from this save's write.
    cardProblem_.clear();
    // The writer captures the port and the card key by value. Any problem message the writer
    // reports is kept in cardProblem_ for finish.
    return [this, port = *port, psc](const mc::devices::IcCardData& card) {
        mc::devices::IcCardWriter writer(mc::devices::libraryReader(), port, psc, card);
        // Never waits for a card to come or go: it lies on the reader since the window read it.
        return writer.run({[] { return false; }, [this](const QString& m) { cardProblem_ = m; }, [](const QString&) {}});
    };
}

bool MemberOperationDialog::finish(bool ok, const QString& message, const QString& field)
{
    mc::ui::showResult(this, ok, message, field);
    // A recorded card problem is shown once after a failed save, and the exchange clears it.
    if (!ok && !cardProblem_.isEmpty())
        QMessageBox::information(this, windowTitle(), std::exchange(cardProblem_, QString()));
    return ok;
}

void MemberOperationDialog::printTicket(const QStringList& lines, const QString& templateName,
                                        const TicketRows& rows)
{
    // Nothing is printed unless the xkdyxp setting is on.
    if (!mc::settings.xkdyxp)
        return;
    const mc::receipts::ReceiptSettings receipt = mc::receipts::receiptSettings(mc::settings);
    QString error;
    // Printer kind 1 prints the text lines. Any other kind prints the named template, and a name
    // with no template prints nothing.
    if (receipt.printerKind == 1) {
        error = mc::receipts::printPosReceipt(receipt, lines);
    } else if (const mc::reports::TemplateEntry* entry = mc::reports::templateEntry(templateName)) {
        try {
            mc::reports::Report report = mc::reports::reportFor(*entry, db_, mc::appPath);
            // The rows this save wrote, not whichever are newest by the time it prints.
            std::list<QSqlQuery> queries;
            // std::list keeps each query at a fixed address while later ones are appended, and all
            // of them stay alive until printing ends.
            for (const auto& [source, row, pid] : rows) {
                // Member and Journal rows load those records; any other kind loads the renewal
                // row.
                queries.push_back(row == TicketRow::Member    ? mc::members::memberTicketRow(db_, pid)
                                  : row == TicketRow::Journal ? mc::members::journalTicketRow(db_, pid)
                                                              : mc::members::renewalTicketRow(db_, pid));
                report.bind(source, queries.back());
            }
            error = mc::reports::printReceiptReport(report, receipt, this);
        } catch (const mc::db::DbError& e) {
            error = e.message();
        }
    }
    // Errors from either printing path are shown in a warning.
    if (!error.isEmpty())
        QMessageBox::warning(this, windowTitle(), error);
}
