#include "client/kit/RecordDialog.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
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

namespace {
const QString kCustomTitles = QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB");
}

bool loadCustomTitles(const QString& kind, const QString& notSetText, const QVector<QLabel*>& titles) {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select * from ") + kCustomTitles + QStringLiteral(" where Xiang_mu = ? ORDER BY ID"), {kind});
    if (q->recordCount() == 0) {
        ui::dialogs().message(QStringLiteral("您好"), notSetText, ui::Icon::Error);
        return false;
    }
    q->first();
    for (int i = 0; i < titles.size(); ++i)
        titles[i]->setText(q->fieldByName(QStringLiteral("Biao_ti%1").arg(i + 1)).asString());
    return true;
}

void DropDownBox::showPopup() {
    if (onDropDown) {
        const auto fn = onDropDown;
        ui::guarded(fn);
    }
    QComboBox::showPopup();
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

RecordDialog::RecordDialog(QWidget* parent) : QDialog(parent) {
    SQL = newFormDataSet(this);
    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { save(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { closeClicked(); });
    ui::installEnterAsTab(this);
}

RecordDialog::~RecordDialog() = default;

int RecordDialog::showOpened(RecordDialog* d, QObject* opener, const Opening& how, Refresh refresh) {
    d->Var_GongNeng = how.GongNeng;
    d->Var_YinYong = how.YinYong;
    d->Var_ID = how.id;
    if (d->m_number) d->m_number->setText(how.number);
    if (!how.caption.isEmpty()) d->setWindowTitle(how.caption);
    if (refresh) d->setOpener(opener, std::move(refresh));
    return ui::showModalOwned(d);
}

QString RecordDialog::modeCaption(const QString& GongNeng, const QString& view, const QString& add,
                                  const QString& modify) {
    if (GongNeng == QLatin1String("1")) return add;
    if (GongNeng == QLatin1String("2")) return modify;
    return view;
}

void RecordDialog::placeBelow(QWidget* fieldGroup) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(fieldGroup);
    top->addLayout(buttons);
}

void RecordDialog::setOpener(QObject* opener, Refresh refresh) {
    m_hasOpener = opener != nullptr;
    m_opener = opener;
    m_refresh = std::move(refresh);
}

QString RecordDialog::numberText() const { return m_number ? m_number->text().trimmed() : QString(); }

QString RecordDialog::textOf(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control)) return m->toPlainText();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(control)) return dateText(d->date());
    return QString();
}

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

QDate RecordDialog::readDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw AppError(QStringLiteral("“%1”不是有效的日期").arg(text));
    return d;
}

void RecordDialog::bind(QWidget* control, const QString& column, bool keepOnClear) {
    m_bindings.append({control, column, keepOnClear});
    if (auto* d = qobject_cast<QDateTimeEdit*>(control))
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, control] { controlSet(control); });
}

void RecordDialog::controlSet(QWidget* control) {
    if (m_filling) return;
    for (int i = 0; i < m_unreadable.size(); ++i) {
        if (m_unreadable[i].first == control) {
            m_unreadable.removeAt(i);
            return;
        }
    }
}

void RecordDialog::require(QWidget* control, const QString& message) { m_required.append({control, message}); }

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
        if (auto* d = qobject_cast<QDateTimeEdit*>(b.control))
            d->setDate(QDate::currentDate());
        else
            setTextOf(b.control, QString());
    }
    afterClear();
}

void RecordDialog::proposeNew() {
    if (m_config.proposesNumber && m_number) {
        m_number->setEnabled(true);
        m_proposed = XinBianHao(m_config.numberPrefix);
        m_number->setText(m_proposed);
    }
    clearBoxes();
}

bool RecordDialog::loadRecord() {
    QString sql = QStringLiteral("select * from ") + m_config.table + QStringLiteral(" where ") + m_config.keyColumn
                  + QStringLiteral(" = ?");
    QVariantList params{numberText()};
    if (m_config.byId) {
        bool ok = false;
        const qint64 id = Var_ID.trimmed().toLongLong(&ok);
        sql += QStringLiteral(" and ID = ?");
        params << (ok ? id : qint64(-1));
    }
    SQL->query(sql, params);
    if (SQL->recordCount() == 0) return false;
    SQL->first();
    return true;
}

void RecordDialog::prepareAdd() {
    if (m_group) m_group->setEnabled(true);
    SpeedButton1->show();
    if (!m_config.addCaption.isEmpty()) setWindowTitle(m_config.addCaption);
    proposeNew();
    if (QWidget* w = m_addFocus ? m_addFocus : m_number) w->setFocus();
}

void RecordDialog::showAsFound() {
    if (m_config.proposesNumber && m_number) m_number->setEnabled(false);
    m_unreadable.clear();
    const QScopedValueRollback<bool> filling(m_filling, true);
    fillFrom(*SQL);
}

void RecordDialog::fallbackToAdd() {
    ui::warn(m_config.missingText);
    Var_GongNeng = QStringLiteral("1");
    if (!m_config.addCaption.isEmpty()) setWindowTitle(m_config.addCaption);
}

void RecordDialog::FormShow() {
    beforeShow();
    if (Var_GongNeng == QLatin1String("0")) {
        if (loadRecord()) {
            if (!m_config.viewCaption.isEmpty()) setWindowTitle(m_config.viewCaption);
            showAsFound();
            if (m_group) m_group->setEnabled(false);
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
            if (m_group) m_group->setEnabled(true);
            SpeedButton1->show();
            if (m_modifyFocus) m_modifyFocus->setFocus();
        } else if (!m_config.missingText.isEmpty()) {
            fallbackToAdd();
            if (m_config.modifyFallbackPrepares) prepareAdd();
        }
    }
    afterShow();
    if (!m_unreadable.isEmpty()) {
        QStringList why;
        for (const auto& u : m_unreadable) why << u.second;
        throw AppError(why.join(QLatin1Char('\n')));
    }
}

void RecordDialog::save() {
    for (const Required& r : m_required) {
        // Only the empty text counts as empty; blanks pass and are stored trimmed.
        if (textOf(r.control).isEmpty()) {
            ui::dialogs().message(QStringLiteral("您好"), r.message, m_config.requiredIcon);
            r.control->setFocus();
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

    const bool found = loadRecord();
    if (Var_GongNeng == QLatin1String("1")) {
        if (!m_config.duplicateText.isEmpty() && found) {
            ui::warn(m_config.duplicateText);
            if (m_number) m_number->setFocus();
            return;
        }
        if (!ui::ask(m_config.addQuestion)) return;
        SQL->append();
        SQL->fieldByName(m_config.keyColumn).setAsString(numberText());
        if (!m_config.insertDateColumn.isEmpty()) SQL->fieldByName(m_config.insertDateColumn).setAsString(todayText());
        if (!applyChange(m_config.addFailed, m_config.addAction, QStringLiteral("添加成功"), m_config.added)) return;
        afterSaved(true);
        if (CheckBox1->isChecked()) {
            proposeNew();
            if (QWidget* w = m_addFocus ? m_addFocus : m_number) w->setFocus();
        } else if (m_config.closeAfterAdd) {
            done(QDialog::Accepted);
        }
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!found) {
            if (!m_config.modifyMissingText.isEmpty()) ui::warn(m_config.modifyMissingText);
            return;
        }
        if (!ui::ask(m_config.modifyQuestion)) return;
        SQL->edit();
        if (!applyChange(m_config.modifyFailed, m_config.modifyAction, QStringLiteral("修改成功"), m_config.modified))
            return;
        afterSaved(false);
        if (m_config.closeAfterModify) done(QDialog::Accepted);
    }
}

bool RecordDialog::applyChange(const QString& failed, const QString& action, const QString& result,
                               const QString& succeeded) {
    writeTo(*SQL);
    SQL->post();
    // The row and its log row are stored together or not at all; the person
    // is told after the commit or the rollback.
    bool stored = false;
    inTransaction([&] {
        stored = storeChange();
        if (stored) CL_CaoZuoJiLu(windowTitle(), action + logKey(), result);
    });
    if (!stored) {
        ui::warn(failed);
        return false;
    }
    ui::info(succeeded);
    return true;
}

bool RecordDialog::storeChange() {
    const QString number = numberText();
    const bool generated = Var_GongNeng == QLatin1String("1") && m_config.proposesNumber && m_number
                           && !number.isEmpty() && number == m_proposed.trimmed();
    if (!generated) return SQL->applyUpdates(0) == 0;
    // A number this dialog proposed moves on when another workstation
    // stored it meanwhile; one the person typed is theirs to change.
    const QString key = m_config.keyColumn;
    const QString stored = storeUnderNewNumber(number, m_config.table, key, [this, &key](const QString& n) {
        if (SQL->fieldByName(key).asString() != n) {
            SQL->edit();
            SQL->fieldByName(key).setAsString(n);
            SQL->post();
        }
        return SQL->applyUpdates(0) == 0;
    });
    if (stored.isEmpty()) return false;
    if (stored != number) {
        m_proposed = stored;
        m_number->setText(stored);
    }
    return true;
}

void RecordDialog::closeClicked() {
    if (Var_GongNeng == QLatin1String("1") || Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否退出"))) return;
    }
    done(QDialog::Rejected);
}

// Esc and the window's close box leave the way 关闭 does.
void RecordDialog::reject() {
    ui::guarded([this] { closeClicked(); });
}

void RecordDialog::done(int r) {
    QDialog::done(r);
    refreshOpener();
}

void RecordDialog::refreshOpener() {
    if (!m_refresh) return;
    if (m_hasOpener && !m_opener) return;
    if (!m_config.refreshCodes.isEmpty() && !m_config.refreshCodes.contains(Var_YinYong)) return;
    const Refresh fn = m_refresh;
    ui::guarded([&] { fn(*this); });
}

void RecordDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) ui::guarded([this] { FormShow(); });
}

// ---- custom fields --------------------------------------------------------

void RecordDialog::enableCustomFields(const QString& kind, const QString& notSetText, int narrowWidth,
                                      int wideWidth) {
    m_customKind = kind;
    m_customNotSet = notSetText;
    m_narrowWidth = narrowWidth;
    m_wideWidth = wideWidth;

    m_customGroup = new QGroupBox(this);
    auto* grid = new QGridLayout(m_customGroup);
    for (int i = 0; i < 5; ++i) {
        auto* title = new QLabel(QStringLiteral("自定标题%1").arg(i + 1), m_customGroup);
        QWidget* box = i < 4 ? static_cast<QWidget*>(new QLineEdit(m_customGroup))
                             : static_cast<QWidget*>(new QPlainTextEdit(m_customGroup));
        grid->addWidget(title, i, 0, Qt::AlignTop);
        grid->addWidget(box, i, 1);
        m_customTitles.append(title);
        m_customBoxes.append(box);
        bind(box, QStringLiteral("C_ZiDing%1").arg(i + 1));
    }

    m_strip = new QFrame(this);
    m_strip->setFrameShape(QFrame::StyledPanel);
    m_strip->setFixedWidth(14);
    m_strip->setMouseTracking(true);
    m_strip->installEventFilter(this);
    auto* col = new QVBoxLayout(m_strip);
    col->setContentsMargins(1, 1, 1, 1);
    m_widen = new QToolButton(m_strip);
    m_widen->setArrowType(Qt::RightArrow);
    m_narrow = new QToolButton(m_strip);
    m_narrow->setArrowType(Qt::LeftArrow);
    col->addStretch();
    col->addWidget(m_widen);
    col->addWidget(m_narrow);
    col->addStretch();
    m_widen->hide();
    m_narrow->hide();
    ui::onGuarded(m_widen, &QToolButton::clicked, this, [this] { toggleCustomFields(); });
    ui::onGuarded(m_narrow, &QToolButton::clicked, this, [this] { toggleCustomFields(); });
    setMouseTracking(true);
    setWide(false);
}

void RecordDialog::setWide(bool wide) {
    m_wide = wide;
    if (m_customGroup) m_customGroup->setVisible(wide);
    setFixedWidth(wide ? m_wideWidth : m_narrowWidth);
}

void RecordDialog::toggleCustomFields() {
    if (!m_customGroup) return;
    m_widen->hide();
    m_narrow->hide();
    if (loadCustomTitles(m_customKind, m_customNotSet, m_customTitles)) setWide(!m_wide);
}

void RecordDialog::mouseMoveEvent(QMouseEvent* e) {
    QDialog::mouseMoveEvent(e);
    if (m_widen) m_widen->hide();
}

bool RecordDialog::eventFilter(QObject* watched, QEvent* e) {
    if (m_strip && watched == m_strip) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
            m_widen->setVisible(!m_wide);
            m_narrow->setVisible(m_wide);
        } else if (e->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            ui::guarded([this] { toggleCustomFields(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
