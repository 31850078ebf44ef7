/*
 * Lets the user edit one member's own data on two tabs: a basic page and a custom-field page. The
 * constructor builds the widgets, and fill() then loads the stored row and the editable values
 * into them. values_ keeps the loaded MemberEditInput, so saveClick starts from it and overwrites
 * only what the boxes show; the photo path, which has no box, is carried through that way. Each
 * line edit and combo box that is a child when the signals are connected sets changed_ on user
 * input, and reject() asks before dropping those changes. Saving goes through editMember with the
 * current session, and only a successful save accepts the dialog.
 */
#include "frmmemberedit.h"

#include "custom_field_page.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "key_filters.h"
#include "pickers.h"
#include "registration_fields.h"
#include "session.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace mc::members;

namespace {

constexpr int memberManagementHelpContext = 24;

}  // namespace

Tfrmmemberedit::Tfrmmemberedit(QSqlDatabase db, qint64 memberPid, QWidget* parent)
    : EntryDialog("frmmemberedit", QStringLiteral("会员信息编辑"), memberManagementHelpContext, parent),
      db_(std::move(db)), pid_(memberPid)
{
    auto* page = new QWidget(this);
    // field() names each edit after its database column. A length of 0 leaves Qt's default limit.
    // Passing false makes the box read-only and skipped by focus, so the number, card and class
    // are shown but never typed into.
    memberno_ = field("memberno", 10, false);
    truecard_ = field("truecard", 20, false);
    name_ = field("membername", 40);
    sex_ = new QComboBox(this);
    sex_->setObjectName(QStringLiteral("sex"));
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cardname_ = field("cardname", 0, false);
    kind_ = field("classname", 0, false);
    sfzh_ = field("sfzh", 18);
    birthday_ = field("birthday", 10);
    // The birthday box is given the digit keys plus '-' as its accepted input, which fits the
    // yyyy-MM-dd form that fill() writes and saveClick parses.
    mc::acceptOnly(birthday_, mc::digitKeys + u'-');
    gzdw_ = field("gzdw", 80);
    movetel_ = field("movetel", 20);
    jttel_ = field("jttel", 15);
    txdz_ = field("txdz", 80);
    yzbm_ = field("yzbm", 8);
    worktel_ = field("worktel", 15);
    workcz_ = field("workcz", 15);
    // fill() never puts the stored password here, so the box only ever holds what is typed in this
    // session.
    password_ = field("memberpwd", 8);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("不修改请留空"));
    rhjsr_ = field("rhjsr", 0, false);
    auto* introducer = mc::namedButton(this, QStringLiteral("..."), "introducerButton");
    photo_ = new QLabel(this);
    photo_->setObjectName(QStringLiteral("photo"));
    photo_->setFixedSize(120, 150);
    photo_->setFrameShape(QFrame::Box);
    photo_->setAlignment(Qt::AlignCenter);
    auto* choosePhoto = mc::namedButton(this, QStringLiteral("选取照片"), "choosePhotoButton");

    auto* grid = new QGridLayout;
    const std::pair<const char*, QWidget*> pairs[] = {
        {"会员编号", memberno_}, {"会员卡号", truecard_}, {"姓名", name_},         {"性别", sex_},
        {"卡类型", cardname_},   {"卡大类", kind_},       {"身份证号码", sfzh_},   {"生日", birthday_},
        {"工作单位", gzdw_},     {"手机号码", movetel_},  {"家庭电话", jttel_},    {"通信地址", txdz_},
        {"邮政编码", yzbm_},     {"单位电话", worktel_},  {"传真", workcz_},       {"会员密码", password_}};
    // Pairs fill the grid two per row: n / 2 is the row and (n % 2) * 2 the label column. For
    // example, the fourth pair (n = 3) goes to row 1, with its label in column 2 and its box in
    // column 3.
    int n = 0;
    for (const auto& [caption, w] : pairs) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), n / 2, (n % 2) * 2, Qt::AlignRight);
        grid->addWidget(w, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    auto* introRow = new QHBoxLayout;
    introRow->addWidget(rhjsr_);
    introRow->addWidget(introducer);
    // After the loop n is 16, so the introducer takes row 8, and its edit and button span the
    // three columns after the label.
    grid->addWidget(new QLabel(QStringLiteral("介绍人"), page), n / 2, 0, Qt::AlignRight);
    grid->addLayout(introRow, n / 2, 1, 1, 3);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(photo_);
    photoColumn->addWidget(choosePhoto);
    photoColumn->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(grid, 1);
    pageLayout->addLayout(photoColumn);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(page, QStringLiteral("基本信息"));
    // If the custom field list cannot be read, the error is shown and an empty page takes its
    // place, so custom_ is still set for fill() and saveClick.
    try {
        custom_ = CustomFieldPage::fromDatabase(db_, this);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        custom_ = new CustomFieldPage({}, {}, this);
    }
    custom_->setObjectName(QStringLiteral("customPage"));
    pages->addTab(custom_, QStringLiteral("自定义信息"));

    auto* save = mc::namedButton(this, QStringLiteral("保存退出(&&S)"), "saveButton");
    auto* exit = mc::namedButton(this, QStringLiteral("退出(&E)"), "exitButton");
    mc::layoutWithButtons(this, pages, {save, exit});
    mc::ui::enterMovesFocus(this);
    // fill() runs before the change signals are connected. textEdited and activated fire only on
    // user input anyway, so the loaded values never count as changes.
    fill();

    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, [this] { changed_ = true; });
    // When the user leaves the ID number box, the birthday is filled from it if
    // birthdayFromIdentity yields a date; otherwise the birthday is left as typed.
    connect(sfzh_, &QLineEdit::editingFinished, this, [this] {
        if (const auto day = birthdayFromIdentity(sfzh_->text().trimmed()))
            birthday_->setText(day->toString(QStringLiteral("yyyy-MM-dd")));
    });
    connect(introducer, &QPushButton::clicked, this, [this] {
        Tfrmhyxz picker(db_, this);
        picker.exec();
        // A picked member becomes the introducer only if it is not this member itself. Picking
        // nothing, or picking the same number, leaves the field and changed_ untouched.
        if (picker.picked() && picker.picked()->memberno != memberno_->text()) {
            rhjsr_->setText(picker.picked()->memberno);
            changed_ = true;
        }
    });
    connect(choosePhoto, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选取照片"), QString(),
                                                          QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"));
        if (file.isEmpty())
            return;
        // The chosen path is only kept in values_ and shown here; it reaches the database with
        // everything else on save.
        values_.memberphoto = file;
        changed_ = true;
        showPhoto();
    });
    connect(save, &QPushButton::clicked, this, &Tfrmmemberedit::saveClick);
    connect(exit, &QPushButton::clicked, this, &Tfrmmemberedit::reject);
}

QLineEdit* Tfrmmemberedit::field(const char* column, int maxLength, bool editable)
{
    QLineEdit* e = mc::ui::namedEdit(this, column);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (!editable) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

void Tfrmmemberedit::fill()
{
    try {
        // Both reads use the pid alone. If either finds no member, the warning is shown and every
        // box stays empty.
        const auto row = findMember(db_, MemberKey{pid_, {}, {}});
        const auto values = editValues(db_, MemberKey{pid_, {}, {}});
        if (!row || !values) {
            QMessageBox::warning(this, windowTitle(), noSuchMember);
            return;
        }
        values_ = *values;
        memberno_->setText(row->value(QStringLiteral("memberno")).toString());
        truecard_->setText(row->value(QStringLiteral("truecard")).toString());
        // The two class names come from one query, joined with '|' and split again. For example,
        // 'A|B' gives cardname 'A' and kind 'B'; an empty result leaves both boxes empty.
        const QVariant cls = mc::db::scalar(db_, QStringLiteral("select cardname || '|' || classname from cardclass where cardno = ?"),
                                            {row->value(QStringLiteral("cardno"))});
        cardname_->setText(cls.toString().section(u'|', 0, 0));
        kind_->setText(cls.toString().section(u'|', 1, 1));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    name_->setText(values_.membername);
    // findText returns -1 for a sex not in the list, and that leaves the combo with no selection.
    sex_->setCurrentIndex(sex_->findText(values_.sex));
    sfzh_->setText(values_.sfzh);
    birthday_->setText(values_.birthday.toString(QStringLiteral("yyyy-MM-dd")));
    gzdw_->setText(values_.gzdw);
    movetel_->setText(values_.movetel);
    jttel_->setText(values_.jttel);
    txdz_->setText(values_.txdz);
    yzbm_->setText(values_.yzbm);
    worktel_->setText(values_.worktel);
    workcz_->setText(values_.workcz);
    rhjsr_->setText(values_.rhjsr);
    custom_->setValues(values_.custom);
    showPhoto();
}

void Tfrmmemberedit::showPhoto()
{
    // No path shows nophoto.jpg from the application folder, and a path to a missing file shows
    // nopath.jpg. If the image still fails to load, the label is cleared; otherwise it is scaled
    // to the label size, keeping its shape.
    const QString file = values_.memberphoto;
    QString shown = file;
    if (file.isEmpty() || !QFileInfo::exists(file))
        shown = mc::appPath + (file.isEmpty() ? QStringLiteral("nophoto.jpg") : QStringLiteral("nopath.jpg"));
    const QPixmap picture(shown);
    photo_->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrmmemberedit::saveClick()
{
    // Copying values_ first keeps every loaded field that has no box here, such as the photo path;
    // the boxes then overwrite the rest.
    MemberEditInput in = values_;
    in.membername = name_->text();
    in.sex = sex_->currentText();
    in.sfzh = sfzh_->text();
    in.birthday = QDate::fromString(birthday_->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A mistyped day must not pass for "no birthday" and wipe the stored one.
    if (!birthday_->text().trimmed().isEmpty() && !in.birthday.isValid()) {
        showResult(mc::Done::failure(QStringLiteral("生日录入错误"), QStringLiteral("birthday")));
        return;
    }
    in.gzdw = gzdw_->text();
    in.movetel = movetel_->text();
    in.jttel = jttel_->text();
    in.txdz = txdz_->text();
    in.yzbm = yzbm_->text();
    in.worktel = worktel_->text();
    in.workcz = workcz_->text();
    in.rhjsr = rhjsr_->text();
    in.password = password_->text();
    // The custom map is rebuilt from the page in field order, keyed by field name, so it holds
    // only the fields the page lists.
    in.custom.clear();
    for (int i = 0; i < custom_->fields().size(); ++i)
        in.custom.insert(custom_->fields()[i].name, custom_->text(i));
    const auto done = editMember(db_, mc::Session::current(), in);
    if (!done.ok) {
        showResult(done);
        return;
    }
    changed_ = false;
    accept();
}

void Tfrmmemberedit::reject()
{
    // With nothing changed the dialog closes at once. Otherwise only Ok closes it; Cancel or
    // closing the question keeps the edits open.
    if (changed_ && QMessageBox::question(this, windowTitle(), QStringLiteral("确认不保存直接退出吗?"),
                                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    EntryDialog::reject();
}
