#include "billing/screens/BillingScreensHost.h"

BillingScreensHost::~BillingScreensHost() = default;
