#include "platform/report/Report.h"

#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

#include <algorithm>

namespace report {

namespace {
constexpr double kMmPerInch = 25.4;
}  // namespace

double mmToPx(double mm) { return mm * kPixelsPerInch / kMmPerInch; }
double pxToMm(double px) { return px * kMmPerInch / kPixelsPerInch; }

QStringList defaultFamilies() {
    // Latin text from a Latin face (Arial where installed): digits set in the
    // CJK face's Latin do not read back from PDFs as text. The CJK face then
    // catches every glyph the Latin ones lack.
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
}

QPageLayout Page::layout() const {
    // Exact: a custom slip must not be snapped to a nearby standard sheet.
    const QPageSize size(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, marginsMm, QPageLayout::Millimeter);
}

QSizeF Page::bandSizePx() const {
    return QSizeF(mmToPx(paperMm.width() - marginsMm.left() - marginsMm.right()),
                  mmToPx(paperMm.height() - marginsMm.top() - marginsMm.bottom()));
}

void paintBand(QPainter& painter, const Page& page, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QSizeF band = page.bandSizePx();

    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, scale));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const Rule& r : page.rules) {
        if (r.length <= 0) continue;
        const double y = (r.top + 0.5) * scale;
        painter.drawLine(QPointF(r.left * scale, y), QPointF((r.left + r.length) * scale, y));
    }

    // Point sizes are meant at 96 dpi; the device resolves them at its own.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : int(kPixelsPerInch);
    for (const TextBox& b : page.boxes) {
        if (b.text.isEmpty()) continue;
        QFont font;
        font.setFamilies(b.families);
        font.setPointSizeF(b.pointSize * scale * kPixelsPerInch / std::max(1, deviceDpi));
        font.setBold(b.bold);
        font.setUnderline(b.underline);
        painter.setFont(font);
        painter.setPen(b.color);
        // A box grows with its text and wraps at the band's right edge.
        const double width = std::max(1.0, band.width() - b.left);
        const double height = std::max(band.height(), 1.0) * 4;
        const QRectF rect(b.left * scale, b.top * scale, width * scale, height * scale);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b.text);
    }
    painter.restore();
}

bool render(const Page& page, QPagedPaintDevice* device) {
    if (!device) return false;
    device->setPageLayout(page.layout());
    QPainter painter;
    if (!painter.begin(device)) return false;
    // The painter starts at the margins: the band's corner.
    paintBand(painter, page, device->logicalDpiX() / kPixelsPerInch);
    return painter.end();
}

bool writePdf(const Page& page, const QString& path, const QString& title, QString* error) {
    bool ok = false;
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(title);
        ok = render(page, &writer);
    }
    if (ok && !QFileInfo(path).isFile()) ok = false;
    if (!ok && error) *error = QStringLiteral("cannot write ") + path;
    return ok;
}

int preview(const Page& page, const QString& title) {
    return ui::dialogs().printPreview([page](QPagedPaintDevice* device) { render(page, device); }, title);
}

bool print(const Page& page, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(page.layout());
    if (!ui::dialogs().printDialog(&printer)) return false;
    return render(page, &printer);
}

}  // namespace report
