/*
 * Destroying a record stops the sound output only while soundPlaying is set.
 */
#include "brevik/dataviews/alertstreeitemdata.h"

#include "brevik/dataviews/soundoutput.h"

AlertsTreeItemData::~AlertsTreeItemData()
{
    if (soundPlaying)
        GetSoundOutput().Stop();
}
