#pragma once
// The monitor's about box: the product and the maker's contact data.
#include <QDialog>

class QLabel;

class TBZ_GY : public QDialog
{
    Q_OBJECT
public:
    explicit TBZ_GY(QWidget* parent = nullptr);

    QLabel* lblProduct;
    QLabel* lblWeb;    // opens the maker's web page
    QLabel* lblMail;   // a new mail to the maker
    QLabel* lblChat;   // the maker's chat account
    QLabel* lblVersion;

    void webClick();
    void mailClick();
    void chatClick();
};

extern TBZ_GY* BZ_GY;
