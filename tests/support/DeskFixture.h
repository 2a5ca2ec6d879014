#pragma once
// A workstation that prints: the client against the real server core, the
// local files Adata.db and Bdata.db, and the shared print form every slip
// goes through.
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

class DeskFixture : public ClientFixture {
public:
    DeskFixture();
    ~DeskFixture();

    LocalDbFixture local;
};
