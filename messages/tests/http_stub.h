#pragma once
// A tiny HTTP server on 127.0.0.1 for the gateway tests: it records each request and answers
// with the status and body chosen for its path.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace mctest {

class HttpStub : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query, still percent-encoded
        QByteArray body;
    };

    HttpStub()
    {
        // Port 0 lets the system choose a free port; port() reports it.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    void answer(const QByteArray& path, Answer a) { answers_[path] = std::move(a); }
    const QList<Request>& requests() const { return requests_; }

private:
    void read(QTcpSocket* s)
    {
        // Keeps partial data per socket across readyRead signals until a whole request has
        // arrived.
        QByteArray& in = pending_[s];
        in += s->readAll();
        const qsizetype head = in.indexOf("\r\n\r\n");
        if (head < 0)
            return;
        const QList<QByteArray> lines = in.left(head).split('\n');
        qsizetype length = 0;
        for (const QByteArray& l : lines)
            if (l.toLower().startsWith("content-length:"))
                length = l.mid(15).trimmed().toInt();
        if (in.size() < head + 4 + length)
            return;
        const QList<QByteArray> first = lines[0].trimmed().split(' ');
        Request r{first.value(0), first.value(1), in.mid(head + 4, length)};
        requests_ << r;
        pending_.remove(s);
        // For example, the target "/sms?to=1" is looked up as "/sms".
        const Answer a = answers_.value(r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?')),
                                        Answer{404, "no such path"});
        // The reason phrase is fixed. Connection: close, together with disconnectFromHost, ends
        // each connection after one answer.
        s->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: " + QByteArray::number(a.body.size())
                 + "\r\nConnection: close\r\n\r\n" + a.body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QByteArray, Answer> answers_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<Request> requests_;
};

}  // namespace mctest
