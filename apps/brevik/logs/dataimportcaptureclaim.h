#pragma once
// Holds the worker's capture mode for the data import while it loads or imports a text file
// (ClaimDataImportCapture); released when the holder goes, on every way out.
class DataImportCaptureClaim
{
public:
    DataImportCaptureClaim();
    ~DataImportCaptureClaim();
    DataImportCaptureClaim(const DataImportCaptureClaim &) = delete;
    DataImportCaptureClaim &operator=(const DataImportCaptureClaim &) = delete;

    // False when a capture was running and nothing was claimed.
    bool IsHeld() const { return m_held; }

private:
    bool m_held;
};
