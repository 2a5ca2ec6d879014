#include "client/finance/FJCFX_KHFBQK.h"

TJCFX_KHFBQK* JCFX_KHFBQK = nullptr;
