#include "Pr.h"

TPrintDlgZyk* PrintDlgZyk = nullptr;

void InitializePr()
{
}

void TPrintDlgZyk::CreateComponents()
{
}
