#include "Document.h"

TDoc* Doc = nullptr;

void InitializeDocument()
{
}

void TDoc::CreateComponents()
{
    SpeedButton1 = Create<TSpeedButton>(this, {.Name = u"SpeedButton1"_s, .Caption = u"Отпечатай"_s});
    SpeedButton3 = Create<TSpeedButton>(this, {.Name = u"SpeedButton3"_s, .Caption = u"Нова фактура"_s});
}
