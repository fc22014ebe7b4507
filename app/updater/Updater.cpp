#include "updater/Updater.h"

TUpdateI* UpdateI = nullptr;

void InitializeUpdater()
{
}

void TUpdateI::CreateComponents()
{
}

void TUpdateI::CheckForUpdate()
{
}
