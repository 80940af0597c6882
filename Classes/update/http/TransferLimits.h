// Limits shared by the updater's transfers.
#pragma once

// Transfers that stay below this many bytes per second for this many seconds
// are ended, so a stalled server cannot hold the start scene forever.
const long kUpdateLowSpeedBytes = 1;
const long kUpdateLowSpeedSeconds = 30;
