#include "client/office/FTXPT_DNBH.h"

TTXPT_DNBH* TXPT_DNBH = nullptr;
