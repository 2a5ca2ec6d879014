#include "client/office/FTXPT_LDJS.h"

TTXPT_LDJS* TXPT_LDJS = nullptr;
