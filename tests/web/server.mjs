// A static file server for the built page, on 127.0.0.1 only; stopping it cuts the network.
// Like most servers it compresses on the fly (gzip, to a browser that takes it) and asks the
// browser to revalidate every file (Cache-Control: no-cache), with no validators to do it with.
// /status/N answers with status N and /silent never answers, for the game's connection check.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { createGzip } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export async function serve(root, port = 0) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const asked = /^\/status\/(\d{3})$/.exec(path);
    if (asked) return res.writeHead(Number(asked[1]), { 'Cache-Control': 'no-store' }).end();
    if (path === '/silent') return;
    let file = join(root, path);
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const size = statSync(file).size;
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      const head = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (gzip) head['Content-Encoding'] = 'gzip';
      else head['Content-Length'] = size;
      res.writeHead(200, head);
      if (req.method === 'HEAD') return res.end();
      if (gzip) createReadStream(file).pipe(createGzip({ level: 6 })).pipe(res);
      else createReadStream(file).pipe(res);
    } catch {
      res.writeHead(404).end();
    }
  });
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    close: () => new Promise((resolve) => { for (const s of sockets) s.destroy(); server.close(resolve); }),
  };
}
