#include "client/finance/FJCFX_NDCWFX.h"

TJCFX_NDCWFX* JCFX_NDCWFX = nullptr;
