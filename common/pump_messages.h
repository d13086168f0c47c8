// Letting pending window messages through while the extraction runs.
#pragma once

// Removes and dispatches every message waiting in the queue, then returns; never waits.
void PumpMessages();
