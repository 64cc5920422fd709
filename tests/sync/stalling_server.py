#!/usr/bin/env python3
"""A misbehaving HTTP peer on 127.0.0.1 for the cloud backup tests.

  stalling_server.py PORT slow TARGET_PORT SECONDS   forward to TARGET_PORT, holding back each
                                                       answer chunk for SECONDS
  stalling_server.py PORT silent                     accept and read, never answer
  stalling_server.py PORT redirect LOCATION          answer every request with 307 LOCATION

Prints "ready" once it listens, and "held" each time it holds back an answer.
"""
import asyncio
import sys


async def pipe(reader, writer, delay):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            if delay:
                print("held", flush=True)
                await asyncio.sleep(delay)
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        writer.close()


async def slow(client_reader, client_writer, target_port, delay):
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
    except ConnectionError:
        client_writer.close()
        return
    await asyncio.gather(pipe(client_reader, server_writer, 0),
                         pipe(server_reader, client_writer, delay))


async def silent(reader, writer):
    while await reader.read(65536):
        pass
    writer.close()


async def redirect(reader, writer, location):
    head = b""
    while b"\r\n\r\n" not in head:
        data = await reader.read(65536)
        if not data:
            writer.close()
            return
        head += data
    writer.write(b"HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location.encode() +
                 b"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    await writer.drain()
    writer.close()


async def main():
    port = int(sys.argv[1])
    mode = sys.argv[2]
    if mode == "slow":
        target, delay = int(sys.argv[3]), float(sys.argv[4])
        handler = lambda r, w: slow(r, w, target, delay)
    elif mode == "silent":
        handler = silent
    elif mode == "redirect":
        location = sys.argv[3]
        handler = lambda r, w: redirect(r, w, location)
    else:
        sys.exit("unknown mode " + mode)
    server = await asyncio.start_server(handler, "127.0.0.1", port)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
