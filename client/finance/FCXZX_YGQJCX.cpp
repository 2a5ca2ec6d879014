/*
 * Defines the global window pointer, which the window's destructor resets.
 */
#include "client/finance/FCXZX_YGQJCX.h"

TCXZX_YGQJCX* CXZX_YGQJCX = nullptr;

TCXZX_YGQJCX::~TCXZX_YGQJCX() {
    if (CXZX_YGQJCX == this) CXZX_YGQJCX = nullptr;
}
