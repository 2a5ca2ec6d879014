/*
 * Shows a report page on screen as a fixed-size sheet. setPage() and setZoom() both end in
 * refresh(), which sizes the widget, and paintEvent() then draws the outline and lets paintBand()
 * fill it.
 */
#include "platform/report/PageView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent) { refresh(); }

void PageView::setPage(const Page& page) {
    m_page = page;
    refresh();
}

void PageView::setZoom(double zoom) {
    m_zoom = std::max(0.1, zoom);
    refresh();
}

QSize PageView::sizeHint() const {
    return QSize(int(std::ceil(mmToPx(m_page.paperMm.width()) * m_zoom)),
                 int(std::ceil(mmToPx(m_page.paperMm.height()) * m_zoom)));
}

void PageView::refresh() {
    // Paper sizes come from typed values; keep the sheet within reason.
    const QSize s = sizeHint().boundedTo(QSize(20000, 20000)).expandedTo(QSize(1, 1));
    setFixedSize(s);
    update();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // paintBand() draws from the painter's origin; at zoom 2 a 10 mm margin moves it about 75.6
    // pixels.
    p.translate(mmToPx(m_page.marginsMm.left()) * m_zoom, mmToPx(m_page.marginsMm.top()) * m_zoom);
    paintBand(p, m_page, m_zoom);
}

}  // namespace report
