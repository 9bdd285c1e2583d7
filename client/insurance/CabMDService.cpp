/*
 * Builds a service through its setters, keeping code and quantity exactly as given.
 */
#include "insurance/CabMDService.h"

CabMDService CabMDService::newServiceWithCode(const QString &serviceCode, quint64 quantity)
{
    CabMDService service;
    service.setServiceCode(serviceCode);
    service.setQuantity(quantity);
    return service;
}
