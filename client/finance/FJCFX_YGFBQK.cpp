/*
 * Gives DistributionWindow the caption, chart title, two tables and department column for counting
 * employees; the destructor resets the global pointer if it names this window.
 */
#include "client/finance/FJCFX_YGFBQK.h"

TJCFX_YGFBQK* JCFX_YGFBQK = nullptr;

TJCFX_YGFBQK::TJCFX_YGFBQK(QWidget* parent)
    : DistributionWindow({QStringLiteral("员工分布情况"), QStringLiteral("员工分布情况分析图"),
                          QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"),
                          QStringLiteral("C_BuMenID")},
                         parent) {}

TJCFX_YGFBQK::~TJCFX_YGFBQK() {
    if (JCFX_YGFBQK == this) JCFX_YGFBQK = nullptr;
}
