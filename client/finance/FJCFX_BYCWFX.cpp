#include "client/finance/FJCFX_BYCWFX.h"

TJCFX_BYCWFX* JCFX_BYCWFX = nullptr;
