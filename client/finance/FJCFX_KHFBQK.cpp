/*
 * Gives DistributionWindow the caption, chart title, two tables and region column for counting
 * customers; the destructor resets the global pointer if it names this window.
 */
#include "client/finance/FJCFX_KHFBQK.h"

TJCFX_KHFBQK* JCFX_KHFBQK = nullptr;

TJCFX_KHFBQK::TJCFX_KHFBQK(QWidget* parent)
    : DistributionWindow({QStringLiteral("客户分布情况"), QStringLiteral("客户分布情况分析图"),
                          QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB"), QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"),
                          QStringLiteral("C_QuYuID")},
                         parent) {}

TJCFX_KHFBQK::~TJCFX_KHFBQK() {
    if (JCFX_KHFBQK == this) JCFX_KHFBQK = nullptr;
}
