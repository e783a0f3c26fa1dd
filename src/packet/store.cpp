#include "packet/store.h"

#include "packet/append.h"
#include "packet/duplicates.h"
#include "packet/message_box.h"
#include "packet/packet_file.h"
#include "packet/reading.h"

namespace zemp {

void ResetPacketStore() {
  ResetPacketReading();
  ResetDuplicateCheck();
  ResetAppendState();
  SetMessageBoxHandler({});
  SetPacketWriteFaults({});
}

}  // namespace zemp
