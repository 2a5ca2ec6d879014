#include "client/kit/FGGMK_ExceDC.h"

#include "client/kit/Frame.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

#include <xlsxwriter.h>

TGGMK_ExceDC* GGMK_ExceDC = nullptr;

namespace {

// The longest text a cell holds.
constexpr int kCellLimit = 32767;

// The hourglass while the file is written, whatever way the writing ends.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QString cellText(const QVariant& v) {
    // Pictures are no text; they stay out of the sheet.
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QByteArray) return QString();
    return v.toString().trimmed().left(kCellLimit);
}

}  // namespace

TGGMK_ExceDC::TGGMK_ExceDC(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("数据导出"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Button1 = new QPushButton(QStringLiteral("Excel导出"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("放弃"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // The grid is only the column list; it sits outside the visible area.
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(-2000, -2000, 200, 100);
    DataSource1 = nullptr;

    auto* row = new QHBoxLayout(this);
    row->addStretch(1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    setFixedSize(300, 80);

    connect(Button1, &QPushButton::clicked, this, &TGGMK_ExceDC::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TGGMK_ExceDC::Button2Click);
}

void TGGMK_ExceDC::DaoChuXieYi(const QString& title, ClientDataSet* ds, const QVector<GridColumn>& cols) {
    auto* d = new TGGMK_ExceDC(kit::mainWindow());
    d->setWindowTitle(title + QStringLiteral("数据导出"));
    d->setDataSet(ds);
    for (const GridColumn& c : cols) d->addColumn(c.field, c.title);
    ui::showModalOwned(d);
}

void TGGMK_ExceDC::setDataSet(ClientDataSet* ds) {
    m_ds = ds;
    delete DataSource1;
    DataSource1 = ds ? DataSetModel::bind(DBGrid1, ds, m_cols) : nullptr;
}

void TGGMK_ExceDC::addColumn(const QString& field, const QString& title, bool visible) {
    m_cols.append(GridColumn{field, title, 0});
    // The model's reset shows every column again; keep the hidden ones hidden.
    QVector<bool> hidden;
    for (int i = 0; i < m_cols.size() - 1; ++i) hidden << DBGrid1->isColumnHidden(i);
    hidden << !visible;
    if (DataSource1) DataSource1->setColumns(m_cols);
    for (int i = 0; i < hidden.size(); ++i) DBGrid1->setColumnHidden(i, hidden[i]);
}

void TGGMK_ExceDC::writeWorkbook(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book) throw AppError(QStringLiteral("无法创建文件 ") + fileName);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "数据库数据");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    // Without a column list every field goes out, titled by its name.
    const bool allFields = m_cols.isEmpty();
    const int columns = allFields ? m_ds->fieldCount() : int(m_cols.size());
    lxw_error failed = LXW_NO_ERROR;
    auto put = [&](int row, int col, const QString& text, lxw_format* format) {
        if (text.isEmpty() || failed != LXW_NO_ERROR) return;
        failed = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), format);
    };
    for (int c = 0; c < columns; ++c) {
        if (DBGrid1->isColumnHidden(c)) continue;
        put(0, c, allFields ? m_ds->fieldName(c) : m_cols[c].title, bold);
    }
    for (int c = 0; c < columns; ++c) {
        if (DBGrid1->isColumnHidden(c)) continue;
        const int field = allFields ? c : m_ds->fieldIndex(m_cols[c].field);
        if (field < 0) continue;
        for (int r = 0; r < m_ds->recordCount(); ++r) put(r + 1, c, cellText(m_ds->valueAt(r, field)), nullptr);
    }
    // Closing writes the file and frees the workbook, also after a failed cell.
    const lxw_error closed = workbook_close(book);
    const lxw_error err = failed != LXW_NO_ERROR ? failed : closed;
    if (err != LXW_NO_ERROR)
        throw AppError(QStringLiteral("文件 ") + fileName + QStringLiteral(" 写入失败：") +
                       QString::fromUtf8(lxw_strerror(err)));
}

void TGGMK_ExceDC::Button1Click() {
    ui::guarded([this] {
        if (!m_ds || !m_ds->active() || m_ds->recordCount() == 0) {
            ui::dialogs().message(QStringLiteral("警告"), QStringLiteral("没有任何数据,不能进行导出"), ui::Icon::Warning);
            return;
        }
        QString name = ui::dialogs().saveFileName(this, QStringLiteral("另存为"), QString(), QStringLiteral("*.xlsx"));
        if (name.isEmpty()) return;
        // The file is a workbook of today's format: a name typed the old way,
        // with ".xls", gets the extension that says what it holds.
        const QString suffix = QFileInfo(name).suffix();
        if (suffix.isEmpty())
            name += QStringLiteral(".xlsx");
        else if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
            name = name.chopped(suffix.size()) + QStringLiteral("xlsx");
        {
            WaitCursor wait;
            writeWorkbook(name);
        }
        ui::info(QStringLiteral("数据导出完成"));
        accept();
    });
}

void TGGMK_ExceDC::Button2Click() { reject(); }
