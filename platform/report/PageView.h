#pragma once
// A report page on screen: the sheet with its band, painted by the same code
// that prints it. One band pixel is `zoom` screen pixels.
#include "platform/report/Report.h"

#include <QWidget>

namespace report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    const Page& page() const { return m_page; }
    // Change the page in place, then refresh().
    Page& page() { return m_page; }
    void setPage(const Page& page);
    // Takes the page's current paper size and repaints.
    void refresh();

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Page m_page;
    double m_zoom = 1.0;
};

}  // namespace report
