#pragma once
// The monitor's settings: open the box at start, the recording folder, and
// a start-with-the-system setting that is only stored.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class SharedFile;

class TWTWH_LDJSPZ : public QDialog
{
    Q_OBJECT
public:
    explicit TWTWH_LDJSPZ(QWidget* parent = nullptr);
    ~TWTWH_LDJSPZ() override;

    QCheckBox* CheckBox1;   // 开机自动运行监视 (kept out of sight)
    QCheckBox* CheckBox2;   // 运行自动打开设备
    QComboBox* ComboBox1;   // recording folder
    QPushButton* btnBrowse;
    QPushButton* btnSave;   // 修改
    QPushButton* btnClose;  // 关闭

    void setSharedFilePath(const QString& path);

    void FormShow();
    void browseClick();
    void saveClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    SharedFile* m_file;
};

extern TWTWH_LDJSPZ* WTWH_LDJSPZ;
