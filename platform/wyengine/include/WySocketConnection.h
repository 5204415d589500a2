// The open game connection's raw write end: bytes leave unframed, in order with the framed messages.
#pragma once

class WyDataTransThread;

class WySocketConnection {
public:
    // Queues len raw bytes behind everything handed in before; dropped (log line) when not connected.
    void writeData(const void* data, int len);

private:
    friend class WyDataTransThread;
    explicit WySocketConnection(WyDataTransThread* owner) : owner_(owner) {}
    WyDataTransThread* owner_;
};
