/*
 * Gives callers the process-wide graph loader factory as a reference.
 */
#include "QXAnimation/QXAnimationGraphLoadScrapper.h"

QXAnimationGraphLoaderFactory& GetAnimationGraphLoaderFactory() { return *QXAnimationGraphLoaderFactory::GetSingleton(); }
