Sub f(d) : f d + 1 : End Sub
f 0
