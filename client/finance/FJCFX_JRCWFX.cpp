#include "client/finance/FJCFX_JRCWFX.h"

TJCFX_JRCWFX* JCFX_JRCWFX = nullptr;
