/*
 * Claims the capture mode on construction and gives back only a successful claim.
 */
#include "brevik/logs/dataimportcaptureclaim.h"

#include "brevik/app/obd2thread.h"

DataImportCaptureClaim::DataImportCaptureClaim() : m_held(ClaimDataImportCapture())
{
}

DataImportCaptureClaim::~DataImportCaptureClaim()
{
    if (m_held)
        ReleaseDataImportCapture();
}
