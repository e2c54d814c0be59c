// The loopback chat room: speaks to the application through window.webkit.messageHandlers.tchat as
// the service's room page does. When the application hands it the room's chat data, it reports the
// data to its server ("/received") and, unless the address asks it to hold ("hold=1"), sends the
// export back with file names that try to leave the chosen folder. With "autopost=1" it posts every
// message on its own once the bridge is up, then tells its server ("/posted").
(function() {
    var query = new URLSearchParams(location.search);
    function post(body) {
        window.webkit.messageHandlers.tchat.postMessage(body);
    }

    function exportOf(chatData) {
        return JSON.stringify({
            summary_rel: 'Summary of ' + chatData,
            checklist_rel: '- follow up',
            chatHistory_rel: chatData,
            summary_fileName: '../../summary.txt',
            checklist_fileName: '~/checklist.txt'
        });
    }

    function sendExport(chatData) {
        post({type: 'startDownloading'});
        post({type: 'chatDownload', data: exportOf(chatData)});
    }

    window.roomPage = {post: post, sendExport: sendExport};

    window.addEventListener('message', function(event) {
        if (!event.data || event.data.type !== 'chatData')
            return;
        var chatData = String(event.data.data);
        fetch('/received', {method: 'POST', body: chatData}).then(function() {
            if (query.get('hold') !== '1')
                sendExport(chatData);
        });
    });

    function autopost() {
        post({type: 'startDownloading'});
        post({type: 'closeChatroom'});
        post({type: 'chatDownload', data: exportOf('taken')});
        fetch('/posted', {method: 'POST'});
    }

    // A channel of its own answers once the transport is up, after the bridge's own channel, so the
    // messages have left when the server hears of them.
    function autopostWhenConnected(lastTry) {
        if (window.QWebChannel && window.qt && qt.webChannelTransport)
            new QWebChannel(qt.webChannelTransport, autopost);
        else if (lastTry)
            autopost();
        else
            document.addEventListener('DOMContentLoaded', function() { autopostWhenConnected(true); });
    }

    if (query.get('autopost') === '1')
        autopostWhenConnected(false);
})();
