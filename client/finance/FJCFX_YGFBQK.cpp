#include "client/finance/FJCFX_YGFBQK.h"

TJCFX_YGFBQK* JCFX_YGFBQK = nullptr;
