/*
 * Adds no construction or set-up steps to those of MobileViewController.
 */
#include "ui/MobileTableViewController.h"

MobileTableViewController::MobileTableViewController(QObject *parent)
    : MobileViewController(parent)
{ }

MobileTableViewController::~MobileTableViewController() = default;
