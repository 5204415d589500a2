// Social scenarios over loopback.
