#include "catalogue/CatalogueHost.h"

CatalogueHost::~CatalogueHost() = default;
