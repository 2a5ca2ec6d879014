#include "client/office/FTXPT_DXFS.h"

TTXPT_DXFS* TXPT_DXFS = nullptr;
