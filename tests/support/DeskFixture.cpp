/*
 * Keeps the shared print form alive for the fixture's life and deletes it before the local files
 * and base fixture go.
 */
#include "support/DeskFixture.h"

#include "client/kit/FWTWH_DYTYMB.h"

DeskFixture::DeskFixture() { WTWH_DYTYMB = new TWTWH_DYTYMB; }

DeskFixture::~DeskFixture() {
    delete WTWH_DYTYMB;
    WTWH_DYTYMB = nullptr;
}
