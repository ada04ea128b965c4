#!/bin/sh
# The socket library is bound at run time: neither the program nor the core library may import
# WS2_32.DLL (or WSOCK32.DLL) or refer to an imported Winsock function.
# Usage: no_winsock_import.sh <objdump> <nm> <program.exe> <core library>
objdump=$1 nm=$2 exe=$3 lib=$4
if "$objdump" -p "$exe" | grep -iE 'DLL Name: (ws2_32|wsock32)'; then
  echo "$exe imports the socket library" >&2; exit 1
fi
found=$("$nm" -u "$lib" | grep -E '__imp_(WSA[A-Za-z]+|__WSAFDIsSet|socket|bind|connect|listen|accept|send|sendto|recv|recvfrom|select|closesocket|shutdown|setsockopt|getsockopt|gethostbyname|gethostbyaddr|gethostname|getservbyname|getservbyport|getsockname|getpeername|ioctlsocket|htons|ntohs|htonl|ntohl|inet_addr|inet_ntoa)$' | sort -u)
if [ -n "$found" ]; then
  echo "the core library refers to imported socket functions:" >&2; echo "$found" >&2; exit 1
fi
echo "no socket library import"
