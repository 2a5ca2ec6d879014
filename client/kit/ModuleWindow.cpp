#include "client/kit/ModuleWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ModuleWindow::ModuleWindow(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_body = new QLabel(caption, this);
    m_body->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_body, 1);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    // close() rather than reject(): an MDI child or a new top-level window
    // is freed on close, a long-lived window only hides.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(480, 320);
}
