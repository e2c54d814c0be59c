# The chat window's send.
ctrl+e
