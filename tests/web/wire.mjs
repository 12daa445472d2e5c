// Counts what crosses the wire between the browser and a server: a TCP relay on 127.0.0.1
// in front of it, so any server can be measured as it is. Bytes are those the server sent
// (headers, bodies, compressed as sent); requests are read from the browser's side.
import { connect, createServer } from 'node:net';

export async function relay(targetPort) {
  const seen = { bytes: 0, requests: [] };
  const sockets = new Set();
  const server = createServer((client) => {
    const upstream = connect(targetPort, '127.0.0.1');
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
      s.on('error', () => { client.destroy(); upstream.destroy(); });
    }
    client.on('data', (chunk) => {
      for (const m of chunk.toString('latin1').matchAll(/(?:^|\r\n)(GET|HEAD|POST) (\S+) HTTP\/1\.[01]\r\n/g))
        seen.requests.push(`${m[1]} ${m[2]}`);
      upstream.write(chunk);
    });
    upstream.on('data', (chunk) => {
      seen.bytes += chunk.length;
      client.write(chunk);
    });
    client.on('end', () => upstream.end());
    upstream.on('end', () => client.end());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    /** What crossed since the last call. */
    take() {
      const out = { bytes: seen.bytes, requests: seen.requests };
      seen.bytes = 0;
      seen.requests = [];
      return out;
    },
    close: () => new Promise((resolve) => { for (const s of sockets) s.destroy(); server.close(resolve); }),
  };
}
