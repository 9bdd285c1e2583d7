/*
 * Gives the abstract print panel interface its out-of-line virtual destructor.
 */
#include "chart/PrintPanelPresenter.h"

PrintPanelPresenter::~PrintPanelPresenter() = default;
