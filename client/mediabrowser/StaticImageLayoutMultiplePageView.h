#pragma once

#include "mediabrowser/MultiplePageView.h"

class StaticImageLayoutPageView;

// The page stack of a picture layout: pages of picture tiles, 6 tiles a page
// at first; every page has the same number of tiles.
class StaticImageLayoutMultiplePageView : public MultiplePageView
{
    Q_OBJECT

public:
    explicit StaticImageLayoutMultiplePageView(QGraphicsItem *parent = nullptr);
    ~StaticImageLayoutMultiplePageView() override;

    void setNumberOfCells(quint64 count) override;
    void addPage() override;
    void removePage() override;
    // One page of empty tiles remains.
    void flushView() override;
    PrintableLayoutMultipageView printableLayoutMultipageView() const override;

    StaticImageLayoutPageView *page(qsizetype index) const;
};
