/*
 * Runs a record form from opening to closing: it loads a row into bound controls, checks the input
 * and stores the row together with its log entry. Var_GongNeng picks the path: "0" views, "1"
 * adds, "2" modifies. A window registers its controls with bind and the require calls; FormShow
 * then fills or clears them, and save validates them and goes on to addRow or saveModified, which
 * both store through applyChange. SQL holds the record's own row, while side lookups use GOSQL so
 * that they don't replace it. Closing ends in done, which calls the opener's refresh.
 */
#include "client/kit/RecordDialog.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

void DropDownBox::showPopup() {
    if (onDropDown) {
        // The call runs on a copy, so a handler that assigns a new onDropDown does not destroy the
        // function it is running in.
        const auto fn = onDropDown;
        ui::guarded(fn);
    }
    QComboBox::showPopup();
}

void DropDownBox::listColumn(const QString& table, const QString& column) {
    listColumn(table, column, QString(), QString());
}

void DropDownBox::listColumn(const QString& table, const QString& column, const QString& whereColumn,
                             const QString& value) {
    // The text is kept because clear() below would lose it. The old items stay until the query has
    // been read, so an error thrown on the way leaves the list as it was.
    const QString shown = currentText();
    ClientDataSet* q = Tdata->GOSQL;
    if (whereColumn.isEmpty())
        q->query(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" ORDER BY ID"));
    else
        q->query(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                     + whereColumn + QStringLiteral(" = ? ORDER BY ID"),
                 {value});
    QStringList texts;
    for (q->first(); !q->eof(); q->next()) texts << q->fieldByName(column).asString().trimmed();
    // Emptying and refilling the list would otherwise reach listeners of this box as if the person
    // had made a choice.
    const QSignalBlocker quiet(this);
    clear();
    addItems(texts);
    // An editable box gets its old text back even when the new list lacks it; a fixed list then
    // has findText return -1 and shows no selection.
    if (isEditable())
        setEditText(shown);
    else
        setCurrentIndex(findText(shown));
}

void RecordDialog::Config::textsFor(const QString& asked, const QString& noun) {
    addQuestion = QStringLiteral("是否添加当前") + asked;
    modifyQuestion = QStringLiteral("是否修改当前") + asked;
    addFailed = noun + QStringLiteral("添加失败");
    modifyFailed = noun + QStringLiteral("修改失败");
    added = noun + QStringLiteral("添加成功");
    modified = noun + QStringLiteral("修改成功");
    addAction = QStringLiteral("添加") + noun;
    modifyAction = QStringLiteral("修改") + noun;
}

RecordDialog::RecordDialog(QWidget* parent) : ui::LongLivedDialog(parent) {
    SQL = newFormDataSet(this);
    SpeedButton1 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("关闭"));
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { save(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { closeClicked(); });
    ui::installEnterAsTab(this);
}

RecordDialog::~RecordDialog() = default;

// Must run before the window is shown, since FormShow reads the mode and looks the record up by
// these values. The number and sub key go straight into their controls, so those have to be
// registered by then.
void RecordDialog::takeOpening(const Opening& how) {
    Var_GongNeng = how.GongNeng;
    Var_YinYong = how.YinYong;
    Var_ID = how.id;
    if (m_number) m_number->setText(how.number);
    if (m_subKey) setTextOf(m_subKey, how.subKey);
    if (!how.caption.isEmpty()) setWindowTitle(how.caption);
}

int RecordDialog::showOpened(RecordDialog* d, QObject* opener, const Opening& how, Refresh refresh) {
    d->takeOpening(how);
    // An empty refresh leaves an opener set earlier in place; showModeless, by contrast, replaces
    // it in either case.
    if (refresh) d->setOpener(opener, std::move(refresh));
    return ui::showModalOwned(d);
}

void RecordDialog::showModeless(RecordDialog* d, QObject* opener, const Opening& how, Refresh refresh) {
    d->takeOpening(how);
    d->setOpener(opener, std::move(refresh));
    // A visible dialog reloads on show() as well (LongLivedDialog).
    ui::showStartupWindow(d);
}

QString RecordDialog::modeCaption(const QString& GongNeng, const QString& view, const QString& add,
                                  const QString& modify) {
    if (GongNeng == QLatin1String("1")) return add;
    if (GongNeng == QLatin1String("2")) return modify;
    return view;
}

// Call this after enableCustomFields: whether m_custom exists at this moment decides between the
// plain column and the layout with the custom area beside it.
void RecordDialog::placeBelow(QWidget* fieldGroup, const QList<QWidget*>& extra) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    for (QWidget* w : extra) buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    auto* left = new QVBoxLayout;
    left->addWidget(fieldGroup);
    left->addLayout(buttons);
    if (!m_custom) {
        setLayout(left);
        return;
    }
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addWidget(m_custom->group());
    top->addWidget(m_custom->strip());
}

void RecordDialog::setOpener(QObject* opener, Refresh refresh) {
    // Kept apart from the pointer so that refreshOpener can tell "no opener was given", where the
    // refresh still runs, from "the opener is gone", where it must not.
    m_hasOpener = opener != nullptr;
    m_opener = opener;
    m_refresh = std::move(refresh);
}

QString RecordDialog::numberText() const { return m_number ? m_number->text().trimmed() : QString(); }

// A date-time control gives its date without the time, and a control of a kind not listed here
// gives an empty text, which require would count as missing.
QString RecordDialog::textOf(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control)) return m->toPlainText();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(control)) return dateText(d->date());
    return QString();
}

// A fixed list without a matching item ends up with no selection, silently. A date control is
// stricter: readDate throws on text it can't read, and the control keeps its former date.
void RecordDialog::setTextOf(QWidget* control, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        m->setPlainText(text);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(control)) {
        d->setDate(readDate(text));
    }
}

// Blanks round the date are accepted, so " 2024-03-05 " is read. An empty text is no date and
// throws like a malformed one, which is why clearBoxes sets date controls itself.
QDate RecordDialog::readDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw AppError(QStringLiteral("“%1”不是有效的日期").arg(text));
    return d;
}

void RecordDialog::readAlso(const QStringList& columns) { m_alsoRead << columns; }

// ID comes first because rememberShown and saveModified read it from the loaded row. Unset columns
// are dropped and repeats are found regardless of case: ID, K, an empty sub key, k and A give "ID,
// K, A".
QString RecordDialog::selectList() const {
    QStringList columns{QStringLiteral("ID"), m_config.keyColumn};
    columns << m_config.subKeyColumn << m_config.insertDateColumn;
    for (const Binding& b : m_bindings) columns << b.column;
    columns << m_alsoRead;
    QStringList out;
    for (const QString& c : columns) {
        if (c.isEmpty()) continue;
        if (!out.contains(c, Qt::CaseInsensitive)) out << c;
    }
    return out.join(QStringLiteral(", "));
}

void RecordDialog::bind(QWidget* control, const QString& column, bool keepOnClear) {
    m_bindings.append({control, column, keepOnClear});
    // Date controls are the ones whose fill can fail in readDate, so a later change of the date
    // has to lift the mark that blocks saving a modify.
    if (auto* d = qobject_cast<QDateTimeEdit*>(control))
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, control] { controlSet(control); });
}

void RecordDialog::controlSet(QWidget* control) {
    // Changes made while a row is being filled in are not the person's choice and must leave the
    // marks standing.
    if (m_filling) return;
    for (int i = 0; i < m_unreadable.size(); ++i) {
        if (m_unreadable[i].first == control) {
            m_unreadable.removeAt(i);
            return;
        }
    }
}

void RecordDialog::require(QWidget* control, const QString& message) { m_required.append({control, message}); }

void RecordDialog::requireNumber(QWidget* control, const QString& message) { m_numbers.append({control, message}); }

void RecordDialog::requireAmount(QWidget* control, const QString& boxName, money::Kind kind) {
    m_amounts.append({control, boxName, kind});
}

void RecordDialog::setupRecord(const Config& config, QLineEdit* numberBox, QGroupBox* fieldGroup) {
    m_config = config;
    m_number = numberBox;
    m_group = fieldGroup;
}

QString RecordDialog::logKey() const { return m_logKey ? textOf(m_logKey).trimmed() : QString(); }

void RecordDialog::fillFrom(ClientDataSet& row) {
    const QScopedValueRollback<bool> filling(m_filling, true);
    for (const Binding& b : m_bindings) {
        try {
            setTextOf(b.control, row.fieldByName(b.column).asString());
        } catch (const AppError& e) {
            // An unreadable value is noted and the loop goes on, so the rest of the row still
            // shows. FormShow reports the notes at the end, and save refuses a modify while one
            // remains.
            m_unreadable.append({b.control, e.message()});
        }
    }
}

void RecordDialog::writeTo(ClientDataSet& row) {
    for (const Binding& b : m_bindings) row.fieldByName(b.column).setAsString(textOf(b.control).trimmed());
}

void RecordDialog::clearBoxes() {
    m_unreadable.clear();
    for (const Binding& b : m_bindings) {
        if (b.keepOnClear) continue;
        // setTextOf would throw on an empty date, so a cleared date control shows today instead.
        if (auto* d = qobject_cast<QDateTimeEdit*>(b.control))
            d->setDate(QDate::currentDate());
        else
            setTextOf(b.control, QString());
    }
    afterClear();
}

void RecordDialog::proposeNew() {
    // A new key marks the coming add as a row of its own; with the old one kept, storeRowOnce
    // could not tell it from a repeat of the add before.
    m_key.renew();
    if (m_config.proposesNumber && m_number) {
        m_number->setEnabled(true);
        // The proposal is remembered beside the box so that numberProposed can later tell whether
        // the person changed it. clearBoxes runs after this, so a number box that is also bound
        // needs keepOnClear, or it is emptied again.
        m_proposed = XinBianHao(m_config.numberPrefix);
        m_number->setText(m_proposed);
    }
    clearBoxes();
}

// Looks the record up by the key now in the dialog, narrowed by the sub key and the ID where
// configured. It replaces whatever SQL held, also when nothing is found, and of several matches
// the first is used.
bool RecordDialog::loadRecord() {
    QString sql = QStringLiteral("select ") + selectList() + QStringLiteral(" from ") + m_config.table + QStringLiteral(" where ") + m_config.keyColumn
                  + QStringLiteral(" = ?");
    QVariantList params{keyValue()};
    if (!m_config.subKeyColumn.isEmpty()) {
        sql += QStringLiteral(" and ") + m_config.subKeyColumn + QStringLiteral(" = ?");
        params << subKeyText();
    }
    if (m_config.byId) {
        bool ok = false;
        const qint64 id = idValue().trimmed().toLongLong(&ok);
        sql += QStringLiteral(" and ID = ?");
        // An ID text that is empty or not a number, such as "abc", is searched as -1, so the
        // condition stays in the query instead of being dropped.
        params << (ok ? id : qint64(-1));
    }
    SQL->query(sql, params);
    if (SQL->recordCount() == 0) return false;
    SQL->first();
    return true;
}

void RecordDialog::setInputsEnabled(bool enabled) {
    if (m_group) m_group->setEnabled(enabled);
    if (m_custom) m_custom->group()->setEnabled(enabled);
}

// Undoes what an earlier view or modify left behind in the same dialog: disabled inputs, a hidden
// 确定, a locked number box. Enabling comes first because a disabled control can't take the focus
// set at the end.
void RecordDialog::prepareAdd() {
    setInputsEnabled(true);
    if (m_config.continuousInAddOnly) CheckBox1->setEnabled(true);
    SpeedButton1->show();
    if (!m_config.addCaption.isEmpty()) setWindowTitle(m_config.addCaption);
    proposeNew();
    if (QWidget* w = m_addFocus ? m_addFocus : m_number) w->setFocus();
}

void RecordDialog::showAsFound() {
    // Taken before clearBoxes, which may empty the sub key's control; saveModified compares
    // against these values to notice a changed key.
    rememberShown();
    if (m_config.proposesNumber && m_number) m_number->setEnabled(false);
    // From empty boxes, so a value that cannot be read leaves nothing of
    // the row shown before in its control.
    clearBoxes();
    m_unreadable.clear();
    const QScopedValueRollback<bool> filling(m_filling, true);
    fillFrom(*SQL);
}

void RecordDialog::fallbackToAdd() {
    const bool viewing = Var_GongNeng == QLatin1String("0") && !m_config.viewMissingText.isEmpty();
    ui::warn(viewing ? m_config.viewMissingText : m_config.missingText);
    // From here on the dialog is an add, so a later save appends a row instead of looking for the
    // missing one.
    Var_GongNeng = QStringLiteral("1");
    const QString& caption = m_config.fallbackCaption.isEmpty() ? m_config.addCaption : m_config.fallbackCaption;
    if (!caption.isEmpty()) setWindowTitle(caption);
}

void RecordDialog::FormShow() {
    beforeShow();
    if (Var_GongNeng == QLatin1String("0")) {
        // A missing record without a missingText leaves the form and its mode as they were, with
        // no message.
        if (loadRecord()) {
            if (!m_config.viewCaption.isEmpty()) setWindowTitle(m_config.viewCaption);
            showAsFound();
            setInputsEnabled(false);
            SpeedButton1->hide();
        } else if (!m_config.missingText.isEmpty()) {
            fallbackToAdd();
            prepareAdd();
        }
    } else if (Var_GongNeng == QLatin1String("1")) {
        prepareAdd();
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (loadRecord()) {
            if (!m_config.modifyCaption.isEmpty()) setWindowTitle(m_config.modifyCaption);
            showAsFound();
            setInputsEnabled(true);
            if (m_config.continuousInAddOnly) CheckBox1->setEnabled(false);
            SpeedButton1->show();
            if (m_modifyFocus) m_modifyFocus->setFocus();
        } else if (!m_config.missingText.isEmpty()) {
            fallbackToAdd();
            // With this setting off the boxes keep what they hold, so the person can store it as a
            // new row, but no number is proposed.
            if (m_config.modifyFallbackPrepares) prepareAdd();
        }
    }
    afterShow();
    // Thrown last, when the captions, buttons and afterShow are done, so the form is usable behind
    // the message. The reasons are joined, one to a line.
    if (!m_unreadable.isEmpty()) {
        QStringList why;
        for (const auto& u : m_unreadable) why << u.second;
        throw AppError(why.join(QLatin1Char('\n')));
    }
}

// The checks run from cheap to costly: the boxes first, then the window's own check, then queries.
// The first failure tells the person, usually moves the focus to the control, and stops before
// anything is written.
void RecordDialog::save() {
    for (const Required& r : m_required) {
        // Only the empty text counts as empty; blanks pass and are stored trimmed.
        if (textOf(r.control).isEmpty()) {
            ui::dialogs().message(QStringLiteral("您好"), r.message, m_config.requiredIcon);
            r.control->setFocus();
            return;
        }
    }
    for (const Required& r : m_numbers) {
        const QString text = textOf(r.control).trimmed();
        // An empty number passes here; a box that must be filled needs require as well.
        if (!text.isEmpty() && !ui::isNumberText(text)) {
            ui::error(r.message);
            r.control->setFocus();
            return;
        }
    }
    for (const Amount& a : m_amounts) {
        const QString text = textOf(a.control);
        qint64 value = 0;
        // Blank amounts are let through like empty numbers. The parsed value is not used further:
        // what gets stored is the text of the control.
        const QString refused = text.trimmed().isEmpty() ? QString() : money::refusal(a.name, text, a.kind, &value);
        if (!refused.isEmpty()) {
            ui::error(refused);
            a.control->setFocus();
            return;
        }
    }
    if (!checkBeforeSave()) return;
    if (Var_GongNeng == QLatin1String("2") && !m_unreadable.isEmpty()) {
        // Saving now would store what the control happens to show over the
        // value it could not read.
        const auto& u = m_unreadable.constFirst();
        ui::warn(u.second + QStringLiteral("，请重新选择后再保存"));
        u.first->setFocus();
        return;
    }
    if (!m_config.ownerTable.isEmpty()) {
        // Through GOSQL: the apply below must follow the record's own load on SQL.
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("select ID from ") + m_config.ownerTable + QStringLiteral(" where ")
                     + m_config.ownerKeyColumn + QStringLiteral(" = ?"),
                 {numberText()});
        if (q->recordCount() == 0) {
            ui::warn(m_config.ownerMissingText);
            return;
        }
    }

    if (Var_GongNeng == QLatin1String("2")) {
        saveModified();
        return;
    }
    // Serves two purposes: it finds a duplicate for an add, and it leaves SQL opened on the
    // record's table for addRow to append to. In a mode other than "1" nothing follows, so nothing
    // is stored.
    const bool found = loadRecord();
    if (Var_GongNeng == QLatin1String("1")) {
        // A number this dialog proposed and another add stored meanwhile
        // (the one before it in the same second, another workstation) is
        // no duplicate: the person never typed it, and the store moves it
        // on to the next free number of its second.
        if (!m_config.duplicateText.isEmpty() && found && !numberProposed()) {
            ui::warn(m_config.duplicateText);
            if (m_number) m_number->setFocus();
            return;
        }
        if (!ui::ask(m_config.addQuestion)) return;
        if (!checkBeforeWrite(true)) return;
        addRow(m_config.closeAfterAdd);
    }
}

// A modify writes the row the dialog showed, found again by its ID; a key
// typed over it only ever adds a new row or renames this one, never
// overwrites the row that already has that key.
void RecordDialog::saveModified() {
    // With row 7 shown under key A and B typed over it, a row 9 already holding B stops the save,
    // because 9 differs from 7. If B is free, or the row found is 7 itself, the save goes on.
    if (keyValue() != m_loadedKey || subKeyText() != m_loadedSubKey) {
        if (loadRecord() && SQL->fieldByName(QStringLiteral("ID")).asString() != m_loadedId) {
            ui::warn(m_config.duplicateText.isEmpty() ? m_config.modifyFailed : m_config.duplicateText);
            if (QWidget* w = m_subKey ? m_subKey : m_number) w->setFocus();
            return;
        }
        // A configured question turns a changed key into an offer to add a second row, leaving the
        // shown one untouched. Without it the code goes on and renames the shown row.
        if (!m_config.modifyMissingAddQuestion.isEmpty()) {
            if (!ui::ask(m_config.modifyMissingAddQuestion)) return;
            if (!checkBeforeWrite(true)) return;
            addRow(true);
            return;
        }
    }
    // Read again by ID even when nothing was typed over the key: the row may have been deleted
    // meanwhile, and the lookup above may have left SQL empty, so edit() below needs the shown row
    // back.
    if (!loadShown()) {
        if (!m_config.modifyMissingAddQuestion.isEmpty()) {
            if (!ui::ask(m_config.modifyMissingAddQuestion)) return;
            if (!checkBeforeWrite(true)) return;
            addRow(true);
        } else if (!m_config.modifyMissingText.isEmpty()) {
            ui::warn(m_config.modifyMissingText);
        }
        return;
    }
    if (!ui::ask(m_config.modifyQuestion)) return;
    if (!checkBeforeWrite(false)) return;
    SQL->edit();
    if (!applyChange(m_config.modifyFailed, m_config.modifyAction, QStringLiteral("修改成功"), m_config.modified))
        return;
    // The stored key becomes the new point of comparison; otherwise a second save in the open
    // dialog would take the rename for another changed key.
    rememberShown();
    afterSaved(false);
    if (m_config.continuousAfterModify && CheckBox1->isChecked()) {
        proposeNew();
        if (QWidget* w = m_addFocus ? m_addFocus : m_number) w->setFocus();
    } else if (m_config.closeAfterModify) {
        done(QDialog::Accepted);
    }
}

// Compares the box with the remembered proposal, so typing another number makes it the person's
// own: duplicates of it are then refused instead of being moved on to a free number.
bool RecordDialog::numberProposed() const {
    return Var_GongNeng == QLatin1String("1") && m_config.proposesNumber && m_number && !m_proposed.isEmpty()
           && numberText() == m_proposed.trimmed();
}

QString RecordDialog::subKeyText() const {
    return m_config.subKeyColumn.isEmpty() || !m_subKey ? QString() : textOf(m_subKey).trimmed();
}

void RecordDialog::rememberShown() {
    m_loadedId = SQL->fieldByName(QStringLiteral("ID")).asString();
    m_loadedKey = keyValue();
    m_loadedSubKey = subKeyText();
}

// Goes by the remembered ID alone and ignores the key boxes, which may by now hold a key the row
// does not have yet.
bool RecordDialog::loadShown() {
    bool ok = false;
    const qint64 id = m_loadedId.trimmed().toLongLong(&ok);
    SQL->query(QStringLiteral("select ") + selectList() + QStringLiteral(" from ") + m_config.table + QStringLiteral(" where ID = ?"),
               {ok ? id : qint64(-1)});
    if (SQL->recordCount() == 0) return false;
    SQL->first();
    return true;
}

void RecordDialog::addRow(bool closeAfter) {
    SQL->append();
    // The key is written here because its box need not be bound; a binding on the same column is
    // written later, in applyChange, and wins. The insert date is set on this path alone, so a
    // modify leaves it unchanged.
    SQL->fieldByName(m_config.keyColumn).setAsString(keyValue());
    if (!m_config.insertDateColumn.isEmpty()) SQL->fieldByName(m_config.insertDateColumn).setAsString(todayText());
    if (!applyChange(m_config.addFailed, m_config.addAction, QStringLiteral("添加成功"), m_config.added)) return;
    // The stored number is no longer a proposal: a second 确定 on the row
    // left in the boxes meets it as a duplicate. The row it stood for is
    // stored: a second 确定 is a row of its own.
    m_proposed.clear();
    m_key.renew();
    afterSaved(true);
    // 连续添加 takes precedence over closeAfter: when it is ticked the dialog stays open with a fresh
    // proposal.
    if (CheckBox1->isChecked()) {
        proposeNew();
        if (QWidget* w = m_addFocus ? m_addFocus : m_number) w->setFocus();
    } else if (closeAfter) {
        done(QDialog::Accepted);
    }
}

bool RecordDialog::applyChange(const QString& failed, const QString& action, const QString& result,
                               const QString& succeeded) {
    // Read before post(), which ends the insert state; storeChange and storeWithRow need to know
    // it afterwards.
    const bool adding = SQL->state() == ClientDataSet::State::Insert;
    writeTo(*SQL);
    SQL->post();
    // The row and its log row are stored together or not at all; the person
    // is told after the commit or the rollback.
    // Each try starts from the number in the box; the box follows only
    // once the row is stored.
    const QString number = numberText();
    QString stored;
    bool ok = false;
    // Leaving the bracket by this undoes the row without an error box.
    struct Undone {};
    try {
        inTransactionApplying(SQL, [&] {
            // The block may run more than once, so a number that a failed try moved on must not be
            // the start of the next.
            stored = number;
            ok = storeChange(stored, adding);
            // storeWithRow runs once the row itself is stored and inside the same transaction, so
            // its refusal takes the row back too. Throwing is what makes the bracket roll back;
            // returning would let it commit.
            if (ok && !storeWithRow(adding)) {
                ok = false;
                throw Undone();
            }
            // The number box is set after the commit; its log key is the stored number.
            if (ok)
                CL_CaoZuoJiLu(windowTitle(), action + (m_logKey && m_logKey == m_number ? stored : logKey()), result);
        });
    } catch (const Undone&) {
    } catch (const StoredBefore& before) {
        // Added by a try whose end was never heard: the box shows its
        // number, no longer a proposal, so a second 确定 meets it as a
        // duplicate (a row without one is told so again).
        m_proposed.clear();
        if (m_number && !before.number().isEmpty()) m_number->setText(before.number());
        ui::warn(before.message());
        return false;
    }
    if (!ok) {
        // A refused row is told with the server's reason for it.
        ui::warn(applyFailure(failed, SQL));
        return false;
    }
    // Differs when the proposal was taken: with a proposal ending in 05 already stored by someone
    // else, the row may go in under 06, and the box and the remembered proposal both follow. Such
    // a move requires a number box, so m_number is not null here.
    if (stored != number) {
        m_proposed = stored;
        m_number->setText(stored);
    }
    ui::info(succeeded);
    return true;
}

// number: the number to store under, then the one it was stored under.
bool RecordDialog::storeChange(QString& number, bool adding) {
    const bool generated = Var_GongNeng == QLatin1String("1") && m_config.proposesNumber && m_number
                           && !number.isEmpty() && number == m_proposed.trimmed();
    const auto apply = [this] { return SQL->applyUpdates(0) == 0; };
    // A row added under no number of the dialog's proposing (a child row
    // found by its ID, a number typed) goes with the add's key as well.
    if (!generated) return adding ? storeRowOnce(Tdata->GOSQL, m_key.text(), m_config.table, apply) : apply();
    // A number this dialog proposed moves on when another workstation
    // stored it meanwhile; one the person typed is theirs to change.
    const QString key = m_config.keyColumn;
    // An empty result means that no number could be stored under; the caller then reports the
    // failure.
    number = storeUnderNewNumber(number, m_config.table, key, applyingUnder(SQL, key), m_key.text());
    return !number.isEmpty();
}

void RecordDialog::closeClicked() {
    // Viewing closes without a question. Otherwise the window title becomes part of it: "添加员工"
    // asks "当前正在添加员工中，是否退出".
    if (m_config.closeAsks && (Var_GongNeng == QLatin1String("1") || Var_GongNeng == QLatin1String("2"))) {
        if (!ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否退出"))) return;
    }
    done(QDialog::Rejected);
}

// Esc and the window's close box leave the way 关闭 does.
void RecordDialog::reject() {
    ui::guarded([this] { closeClicked(); });
}

// Accepting and rejecting both pass through here, so the opener is refreshed after a cancel as
// well. The base call comes first, so the dialog is already closed when the refresh runs.
void RecordDialog::done(int r) {
    QDialog::done(r);
    refreshOpener();
}

void RecordDialog::changeEvent(QEvent* e) {
    LongLivedDialog::changeEvent(e);
    // This event also arrives when the window loses activation, hence the test that it is now the
    // active one.
    if (e->type() == QEvent::ActivationChange && m_config.reconnectOnActivate && isActiveWindow())
        m_reconnect.activated();
}

bool RecordDialog::refreshesOpener() const {
    if (!m_config.refreshAfterView && Var_GongNeng == QLatin1String("0")) return false;
    // An empty list of codes means that the refresh does not depend on Var_YinYong.
    return m_config.refreshCodes.isEmpty() || m_config.refreshCodes.contains(Var_YinYong);
}

void RecordDialog::refreshOpener() {
    if (!m_refresh) return;
    if (m_hasOpener && !m_opener) return;
    if (!refreshesOpener()) return;
    // As with the drop-down, a copy is called so that the callback may replace m_refresh while it
    // runs.
    const Refresh fn = m_refresh;
    ui::guarded([&] { fn(*this); });
}

// ---- custom fields --------------------------------------------------------

void RecordDialog::enableCustomFields(const QString& kind, const QString& notSetText, int narrowWidth,
                                      int wideWidth) {
    m_custom = new CustomFieldArea(this, kind, notSetText, narrowWidth, wideWidth);
    // Binding the five boxes to C_ZiDing1 to C_ZiDing5 makes them load, clear and store with the
    // other fields; the area must therefore supply at least five.
    for (int i = 0; i < 5; ++i) bind(m_custom->boxes()[i], QStringLiteral("C_ZiDing%1").arg(i + 1));
}

QGroupBox* RecordDialog::customGroup() const { return m_custom ? m_custom->group() : nullptr; }
QFrame* RecordDialog::customStrip() const { return m_custom ? m_custom->strip() : nullptr; }
QToolButton* RecordDialog::widenButton() const { return m_custom ? m_custom->widenButton() : nullptr; }
QToolButton* RecordDialog::narrowButton() const { return m_custom ? m_custom->narrowButton() : nullptr; }
// Unlike the accessors above, this one and customBoxes return references and don't test m_custom,
// so enableCustomFields has to be called before them.
const QVector<QLabel*>& RecordDialog::customTitles() const { return m_custom->titles(); }
const QVector<QWidget*>& RecordDialog::customBoxes() const { return m_custom->boxes(); }
bool RecordDialog::customFieldsWide() const { return m_custom && m_custom->isWide(); }

void RecordDialog::toggleCustomFields() {
    if (m_custom) m_custom->toggle();
}
