#include "VParamDg.h"

TViewOptions* ViewOptions = nullptr;
TMainData* MainData = nullptr;

int32_t TViewOptions::DelayOfIndex(int16_t Index)
{
    switch (Index) {
    case 1:
        return 200;
    case 2:
        return 500;
    case 3:
        return 1000;
    default:
        return 0;
    }
}

TMainData::TMainData() { ViewOptions = new TViewOptions(); }

TMainData::~TMainData()
{
    delete ViewOptions;
    ViewOptions = nullptr;
}
