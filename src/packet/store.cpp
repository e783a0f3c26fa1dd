/*
 * Resets the packet reading, the duplicate check and the working copies, then clears the message
 * box handler and the write faults.
 */
#include "packet/store.h"

#include "packet/duplicates.h"
#include "packet/message_box.h"
#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/working_copy.h"

namespace zemp {

void ResetPacketStore() {
  ResetPacketReading();
  ResetDuplicateCheck();
  ResetWorkingCopies();
  SetMessageBoxHandler({});
  SetPacketWriteFaults({});
}

}  // namespace zemp
