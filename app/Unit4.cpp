#include "Unit4.h"

TForm4* Form4 = nullptr;

void InitializeUnit4()
{
}

void TForm4::CreateComponents()
{
}
