#pragma once
// A one-page report: positioned text boxes and horizontal rules on a band
// that sits at the page's margins. Positions and lengths are pixels of a
// 96-dpi report measured from the band's top-left corner; the paper is given
// in millimetres. The same painting serves the printer, the print preview,
// PDF files and on-screen samples, so what one shows the others print.
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

namespace report {

constexpr double kPixelsPerInch = 96.0;
double mmToPx(double mm);
double pxToMm(double px);

// Latin faces first; the CJK face catches every glyph they lack.
QStringList defaultFamilies();

struct TextBox {
    QString text;
    int left = 0;
    int top = 0;
    QStringList families = defaultFamilies();
    double pointSize = 10;
    bool bold = false;
    bool underline = false;
    QColor color = Qt::black;
};

struct Rule {
    int left = 0;
    int top = 0;
    int length = 0;
};

struct Page {
    QSizeF paperMm{210, 297};  // width x height, portrait as given
    QMarginsF marginsMm{10, 10, 10, 10};
    QVector<Rule> rules;
    QVector<TextBox> boxes;

    QPageLayout layout() const;
    // The band fills the page inside the margins.
    QSizeF bandSizePx() const;
};

// Paints the band with its top-left at the painter's origin; one band pixel
// is `scale` device pixels.
void paintBand(QPainter& painter, const Page& page, double scale);

// Gives the device the page's paper and margins and paints the page on it.
// False when painting could not start on the device.
bool render(const Page& page, QPagedPaintDevice* device);

// The page as a one-page PDF file.
bool writePdf(const Page& page, const QString& path, const QString& title = QString(), QString* error = nullptr);

// Through the dialog seam: the print preview, from which the person prints.
int preview(const Page& page, const QString& title);
// Through the dialog seam: the printer dialog, then the page on the printer
// chosen. False when the person cancelled.
bool print(const Page& page, const QString& title);

}  // namespace report
