#include "insurance/InsuranceHost.h"

InsuranceHost::~InsuranceHost() = default;
